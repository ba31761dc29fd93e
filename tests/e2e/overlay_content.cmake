# overlay_content(CONTENT OVERLAY DIR): DIR becomes a copy of CONTENT with OVERLAY's files laid
# over it. file(COPY) skips a file whose copy has the same time stamp, and a fresh checkout gives
# every file the same one, so the overlay's files are copied one by one, always.
function(overlay_content content overlay dir)
  file(REMOVE_RECURSE ${dir})
  file(COPY ${content}/ DESTINATION ${dir})
  if(overlay)
    file(GLOB_RECURSE overlay_files RELATIVE ${overlay} ${overlay}/*)
    foreach(f IN LISTS overlay_files)
      get_filename_component(parent ${dir}/${f} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(COPY_FILE ${overlay}/${f} ${dir}/${f})
    endforeach()
  endif()
endfunction()
