; Stands in for the orchestras the scores are written for: instrument 1
; prints every p-field it is given and, for the note at time 0, the length
; of tables 1 to 17 and the first 15 values of the operator tables 12 to 17.

sr = 8000
ksmps = 8
nchnls = 1
0dbfs = 1

instr 1
  Sline sprintf "NOTE %.6f", p1
  ip = 2
  while ip <= 25 do
    Sline strcat Sline, sprintf(" %.6f", p(ip))
    ip += 1
  od
  prints "%s\n", Sline
  if p2 == 0 then
    ifn = 1
    while ifn <= 17 do
      prints "FTLEN %d %d\n", ifn, ftlen(ifn)
      ifn += 1
    od
    ifn = 12
    while ifn <= 17 do
      Sline sprintf "TABLE %d", ifn
      ix = 0
      while ix < 15 do
        Sline strcat Sline, sprintf(" %.6f", table(ix, ifn))
        ix += 1
      od
      prints "%s\n", Sline
      ifn += 1
    od
  endif
endin
