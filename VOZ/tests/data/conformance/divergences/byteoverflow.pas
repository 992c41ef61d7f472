var
  b: Byte;
begin
  b := 255;
  b := b + 1;
  Out(IntToStr(b));
end.
