begin
  Out(FloatToStr(1.e3));
end.
