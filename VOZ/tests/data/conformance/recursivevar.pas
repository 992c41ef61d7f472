procedure Collect(n: Integer; var acc: Integer);
var
  local: Integer;
begin
  if n = 0 then
  begin
    acc := acc + 100;
    exit;
  end;
  local := n;
  Collect(n - 1, local);
  acc := acc + local;
end;

var
  total: Integer;
begin
  total := 0;
  Collect(2, total);
  Out(IntToStr(total));
end.
