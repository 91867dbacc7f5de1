PRG header
line two

last