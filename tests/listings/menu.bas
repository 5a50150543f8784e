10 ' MENU: a framed menu, accents, block bars and Greek letters
20 CLS: S=0: N=0
30 PRINT "ษออออออออออออออออออออออป"
40 PRINT "บ  1. Entre d'un prix บ"
50 PRINT "บ  2. Rsultats        บ"
60 PRINT "บ  3. Fin              บ"
70 PRINT "ศออออออออออออออออออออออผ"
80 INPUT "Votre choix (1-3)"; C$
90 IF C$="3" THEN 400 ELSE IF C$<"1" OR C$>"3" THEN PRINT "Choix invalide þ": GOTO 80
100 ON VAL(C$) GOSUB 200, 300
110 GOTO 30
200 REM saisie: ไ des montants, ๆ la moyenne
210 INPUT "Montant en  (0 = fin)"; M: IF M=0 THEN RETURN
220 S=S+M: N=N+1: GOTO 210
300 PRINT "ไ ="; S; " ๆ ="; S/(N-(N=0))
310 FOR I=1 TO 4: READ V$, W
320 PRINT V$; " "; STRING$(W, 219); "ฐฑฒ"; W; "๘": NEXT I
330 RESTORE: RETURN
400 PRINT "Au revoir, … bient“t!": END
500 DATA "เ", 3, "แ", 5, "ใ ๗ 3,14", 8, "๑๛ý", 2
