var
  a, b: Integer;
  big: Int64;
  flag: Boolean;
begin
  a := 17;
  b := 5;
  Out(IntToStr(a + b) + ' ' + IntToStr(a - b) + ' ' + IntToStr(a * b));
  Out(IntToStr(a div b) + ' ' + IntToStr(a mod b) + ' ' + IntToStr(-a div b) + ' ' + IntToStr(-a mod b));
  Out(IntToStr(a shl 3) + ' ' + IntToStr(a shr 2));
  Out(IntToStr(a and b) + ' ' + IntToStr(a or b) + ' ' + IntToStr(a xor b));
  Out(IntToStr(2 + 3 * 4 - 6 div 2) + ' ' + IntToStr((2 + 3) * (4 - 1)));
  big := 3000000000;
  big := big * 2;
  Out(IntToStr(big));
  flag := (a > b) and not (a = b);
  if flag then Out('greater') else Out('not greater');
  if (a <= 17) or (b >= 6) then Out('or') ;
  if a <> b then Out('differ');
  Out(IntToStr(Round(2.4)) + ' ' + IntToStr(Trunc(9.99)));
  Out(IntToStr(Ord('A')) + ' ' + Chr(66));
end.
