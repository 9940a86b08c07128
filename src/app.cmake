# The window and its procedures, one folder per subsystem, and the program.
add_library(qm_app STATIC
  main_window/explorer_form.cpp
  main_window/form_load.cpp
  main_window/navigation.cpp
  main_window/program_values.cpp
  main_window/start_path.cpp
  main_window/window_pictures.cpp
  file_list/filter.cpp
  file_list/folder_scan.cpp
  file_list/list_entries.cpp
  file_list/trim_null.cpp
  preview/selected_file_path.cpp
  preview/read_ahead_source.cpp
  preview/selection_preview.cpp
  preview/display_colours.cpp
  preview/properties_text.cpp
  preview/open_file.cpp
  list_commands/sort_view.cpp
  list_commands/check_state.cpp)
target_link_libraries(qm_app PUBLIC qm_options qm_forms qm_comctl qm_win32 qm_scripting qm_picture qm_display_profile qm_start_path qm_drives qm_io qm_core
                                    Qt6::Widgets)
qm_shared_headers(qm_app)

qt_add_executable(quelmaro main.cpp)
target_link_libraries(quelmaro PRIVATE qm_app)
qm_shared_headers(quelmaro)
set_target_properties(quelmaro PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

include(GNUInstallDirs)
install(TARGETS quelmaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.quelmaro.quelmaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.quelmaro.quelmaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
