REM 指示した円・楕円の内側だけを残し、外側を消去します（ZONECUT -k -o）
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 切り取る図形を、円も含めて範囲選択してください
REM #g1
REM #1ci 残す範囲の円・楕円（円弧・楕円弧なら全体）を指示してください
REM #c そのまま残す線色と線種（例 25 は線色2・線種5、空欄なら指定なし）/_/e
REM #ht10
REM #ht30
REM #e
ZONECUT.EXE -k -o %1
REM 失敗したときだけ、メッセージを読めるようにキー入力を待ちます
if errorlevel 1 echo.
if errorlevel 1 pause
