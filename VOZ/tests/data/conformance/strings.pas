var
  s, t: string;
  i: Integer;
begin
  s := 'Hello';
  t := s + ', ' + 'World';
  Out(t);
  Out(IntToStr(Length(t)));
  Out(Copy(t, 1, 5) + '|' + Copy(t, 8, 100) + '|');
  Out(IntToStr(Pos('World', t)) + ' ' + IntToStr(Pos('xyz', t)));
  Out(Uppercase(t) + ' ' + Lowercase(t));
  Out('[' + Trim('  padded  ') + ']');
  s[1] := 'J';
  Out(s + ' ' + s[2]);
  t := '';
  for i := 1 to 5 do
    t := t + IntToStr(i);
  Out(t);
  Out(IntToStr(StrToInt('123') + 1));
  Out('it''s quoted');
  Delete(t, 2, 2);
  Out(t);
  Insert('ab', t, 2);
  Out(t);
end.
