# Fails when a source of a logic library reaches for the user interface: a
# widget, GUI or multimedia header, a window header, or a header outside its
# own folder by a relative path. Run at build time by lumvane_keep_pure().
#   cmake -DLIBRARY=name -DSOURCES=a;b;c -DSTAMP=file -P CheckPureSources.cmake
set(forbidden
  "#[ \t]*include[ \t]*[<\"](QtWidgets|QtGui|QtMultimedia|QtMultimediaWidgets|QtOpenGL)/"
  "#[ \t]*include[ \t]*[<\"]Q(Widget|Label|LineEdit|PushButton|ComboBox|GroupBox|MainWindow|MessageBox|FileDialog|Application|GuiApplication|Dialog|Pixmap|Image|Screen|Painter|MediaPlayer|VideoWidget)[>\"]"
  "#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./"
  "#[ \t]*include[ \t]*[<\"][^>\"]*screens/"
  "#[ \t]*include[ \t]*[<\"](.*/)?frm[A-Z][A-Za-z_]*\\.h[>\"]")
set(found "")
foreach(source IN LISTS SOURCES)
  file(STRINGS "${source}" lines REGEX "#[ \t]*include")
  foreach(line IN LISTS lines)
    foreach(pattern IN LISTS forbidden)
      if(line MATCHES "${pattern}")
        string(APPEND found "\n  ${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${LIBRARY} holds logic only, but includes user interface code:${found}")
endif()
file(TOUCH "${STAMP}")
