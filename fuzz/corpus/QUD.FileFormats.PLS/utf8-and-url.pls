[playlist]
File1=/ab日
Title1=日本
File2=http://host.example/a./b
NumberOfEntries=2
Version=2
