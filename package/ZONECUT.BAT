REM 多角形で囲んだ範囲の図形を消去します（ZONECUT）
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 消去する図形を範囲選択してください
REM #g1
REM #1 消去範囲の1点目を指示してください
REM #2- 2点目を指示してください
REM #3-%d点目を指示してください（3～99点）
REM #99#
REM #c 消去しない線色と線種（例 25 は線色2・線種5、空欄なら指定なし）/_/e
REM #ht10
REM #ht30
REM #e
ZONECUT.EXE %1
REM 失敗したときだけ、メッセージを読めるようにキー入力を待ちます
if errorlevel 1 echo.
if errorlevel 1 pause
