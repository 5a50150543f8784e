1 A=1
2 "OPEN

 3 X	=  5-3:9 B