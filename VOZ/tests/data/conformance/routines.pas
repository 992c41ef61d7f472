var
  counter: Integer;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

function Fact(n: Integer): Int64;
begin
  if n <= 1 then
    Result := 1
  else
    Result := n * Fact(n - 1);
end;

procedure Swap(var a, b: Integer);
var
  t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

function Greet(const name: string; const greeting: string = 'Hello'): string;
begin
  Result := greeting + ', ' + name;
end;

procedure Count;
begin
  counter := counter + 1;
  if counter > 2 then exit;
  Out('count ' + IntToStr(counter));
end;

function Outer(n: Integer): Integer;
  function Inner(m: Integer): Integer;
  begin
    Result := m * 10;
  end;
begin
  Result := Inner(n) + 1;
end;

var
  x, y: Integer;
begin
  Out(IntToStr(Fib(15)));
  Out(IntToStr(Fact(15)));
  x := 1;
  y := 2;
  Swap(x, y);
  Out(IntToStr(x) + ' ' + IntToStr(y));
  Out(Greet('Ann'));
  Out(Greet('Bob', 'Hi'));
  counter := 0;
  Count;
  Count;
  Count;
  Out('counter ' + IntToStr(counter));
  Out(IntToStr(Outer(4)));
end.
