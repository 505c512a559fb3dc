REM 図面に描いた境界線の内側だけを残し、外側を消去します（ZONECUT -o）
@echo off
REM #jww
REM #cd
REM #zz
REM #h1
REM #hc 切り取る図形を、境界線も含めて範囲選択してください
REM #g1
REM #c 境界線の線色と線種（例 99 は線色9・線種9）/_/r
REM #ht10
REM #ht30
REM #e
ZONECUT.EXE -o %1
REM 失敗したときだけ、メッセージを読めるようにキー入力を待ちます
if errorlevel 1 echo.
if errorlevel 1 pause
