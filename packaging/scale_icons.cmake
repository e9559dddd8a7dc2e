# Scales the raw 32 x 32 RGBA window icon to each size in SIZES (comma-separated), as
# OUT/<size>/NAME.png.
string(REPLACE "," ";" sizes "${SIZES}")
foreach(size IN LISTS sizes)
    file(MAKE_DIRECTORY ${OUT}/${size})
    if(size LESS 32)
        set(filter Box)
    else()
        set(filter Point)
    endif()
    execute_process(
        COMMAND ${CONVERT} -size 32x32 -depth 8 rgba:${RGBA} -filter ${filter}
                -resize ${size}x${size} -strip PNG32:${OUT}/${size}/${NAME}.png
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "convert failed for ${size}x${size}")
    endif()
endforeach()
