REM 多角形で囲んだ範囲の内側だけを残し、外側を消去します（ZONECUT -o）
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 切り取る図形を範囲選択してください
REM #g1
REM #1 残す範囲の1点目を指示してください
REM #2- 2点目を指示してください
REM #3-%d点目を指示してください（3～99点）
REM #99#
REM #c そのまま残す線色と線種（例 25 は線色2・線種5、空欄なら指定なし）/_/e
REM #ht10
REM #ht30
REM #e
ZONECUT.EXE -o %1
REM 失敗したときだけ、メッセージを読めるようにキー入力を待ちます
if errorlevel 1 echo.
if errorlevel 1 pause
