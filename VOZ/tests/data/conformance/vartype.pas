var
  v: Variant;
begin
  v := 'text';
  Out(IntToStr(VarType(v)));
end.
