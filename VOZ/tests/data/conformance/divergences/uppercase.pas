begin
  Out(Uppercase('straße été'));
end.
