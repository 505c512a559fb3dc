REM 指示した円・楕円の内側の図形を消去します（ZONECUT -k）
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 消去する図形を、円も含めて範囲選択してください
REM #g1
REM #1ci 消去する範囲の円・楕円（円弧・楕円弧なら全体）を指示してください
REM #c 消去しない線色と線種（例 25 は線色2・線種5、空欄なら指定なし）/_/e
REM #ht10
REM #ht30
REM #e
ZONECUT.EXE -k %1
REM 失敗したときだけ、メッセージを読めるようにキー入力を待ちます
if errorlevel 1 echo.
if errorlevel 1 pause
