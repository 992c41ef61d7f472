var
  a: array[0..4] of Integer;
  m: array[1..3, 1..2] of Integer;
  names: array[1..3] of string;
  i, j, sum: Integer;
begin
  for i := 0 to 4 do
    a[i] := i * i;
  sum := 0;
  for i := 0 to 4 do
    sum := sum + a[i];
  Out(IntToStr(sum));
  for i := 1 to 3 do
    for j := 1 to 2 do
      m[i, j] := i * 10 + j;
  Out(IntToStr(m[1, 1]) + ' ' + IntToStr(m[3, 2]));
  names[1] := 'one';
  names[2] := 'two';
  names[3] := 'three';
  for i := 3 downto 1 do
    Out(names[i]);
end.
