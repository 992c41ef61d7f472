var
  n: Integer;

procedure Risky(const s: string);
begin
  try
    n := StrToInt(s);
    Out('parsed ' + IntToStr(n));
  except
    Out('not a number');
  end;
end;

begin
  Risky('42');
  Risky('forty-two');
  try
    Out('body');
  finally
    Out('finally');
  end;
  try
    try
      n := StrToInt('x');
    finally
      Out('inner finally');
    end;
  except
    Out('outer except');
  end;
end.
