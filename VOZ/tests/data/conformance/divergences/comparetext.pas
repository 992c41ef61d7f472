begin
  Out(IntToStr(CompareText('abc', 'abz')));
  Out(IntToStr(CompareText('b', 'A')));
end.
