unit shim;

interface

uses
  Variants;

procedure Out(const s: string);
function VarType(const V: Variant): Integer;

implementation

procedure Out(const s: string);
begin
  writeln(s);
end;

function VarType(const V: Variant): Integer;
begin
  Result := Variants.VarType(V);
end;

end.
