# overlay_content(OVERLAY DIR): lays the OVERLAY directory over DIR. file(COPY) leaves a file
# alone when the one in place has the same time stamp, which is what a fresh checkout gives the
# shipped scene and its test stand-in; so the files the overlay replaces go first.
function(overlay_content overlay dir)
  file(GLOB_RECURSE replaced RELATIVE ${overlay} ${overlay}/*)
  foreach(f IN LISTS replaced)
    file(REMOVE ${dir}/${f})
  endforeach()
  file(COPY ${overlay}/ DESTINATION ${dir})
endfunction()
