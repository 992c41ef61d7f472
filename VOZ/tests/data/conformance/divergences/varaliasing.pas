procedure Both(var a, b: Integer);
begin
  a := 1;
  b := 2;
  Out(IntToStr(a));
end;

var
  x: Integer;
begin
  x := 0;
  Both(x, x);
  Out(IntToStr(x));
end.
