# Fails when a source of a library reaches above its layer. Run at build time
# by lumvane_keep_pure() and lumvane_keep_toolkit() (LumvaneLayers.cmake).
#   cmake -DLIBRARY=name -DMODE=logic|toolkit -DSOURCES=a;b;c -DSTAMP=file -P CheckLayerSources.cmake
# Both layers: no window header (frm*, the help window base, anything under
# screens/) and no header outside the library's folder by a relative path.
set(forbidden
  "#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./"
  "#[ \t]*include[ \t]*[<\"][^>\"]*screens/"
  "#[ \t]*include[ \t]*[<\"](.*/)?frm[A-Z][A-Za-z_]*\\.h[>\"]"
  "#[ \t]*include[ \t]*[<\"](.*/)?HelpWindow\\.h[>\"]")
if(MODE STREQUAL "logic")
  # Logic: no user interface at all.
  list(APPEND forbidden
    "#[ \t]*include[ \t]*[<\"](QtWidgets|QtGui|QtMultimedia|QtMultimediaWidgets|QtOpenGL)/"
    "#[ \t]*include[ \t]*[<\"]Q(Widget|Label|LineEdit|PushButton|ComboBox|GroupBox|MainWindow|MessageBox|FileDialog|Application|GuiApplication|Dialog|Pixmap|Image|Screen|Painter|MediaPlayer|VideoWidget)[>\"]")
  set(what "logic only, but includes user interface code")
elseif(MODE STREQUAL "toolkit")
  set(what "the window toolkit, which includes no window, but includes")
else()
  message(FATAL_ERROR "CheckLayerSources: MODE is logic or toolkit, not \"${MODE}\"")
endif()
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
  message(FATAL_ERROR "${LIBRARY} holds ${what}:${found}")
endif()
file(TOUCH "${STAMP}")
