var
  s: string;
begin
  s := 'beta';
  case s of
    'alpha': Out('first');
    'beta': Out('second');
  else
    Out('none');
  end;
end.
