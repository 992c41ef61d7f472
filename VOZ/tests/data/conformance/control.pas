var
  i, j, n: Integer;
  s: string;
begin
  s := '';
  for i := 1 to 5 do
    s := s + IntToStr(i);
  Out(s);
  s := '';
  for i := 5 downto 1 do
    s := s + IntToStr(i);
  Out(s);
  n := 0;
  while n < 10 do
  begin
    n := n + 3;
    if n = 6 then continue;
    Out('while ' + IntToStr(n));
  end;
  n := 0;
  repeat
    n := n + 1;
    if n = 4 then break;
  until n > 10;
  Out('repeat ' + IntToStr(n));
  for i := 1 to 3 do
    for j := 1 to 3 do
      if i = j then Out(IntToStr(i) + IntToStr(j));
  for i := 0 to 7 do
    case i of
      0: Out('zero');
      1, 2: Out('one or two');
      3..5: Out('three to five');
    else
      Out('other ' + IntToStr(i));
    end;
end.
