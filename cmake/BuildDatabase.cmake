# Builds data.db from the SQL sources into a temporary file, then renames it, so a
# failed build never leaves a half database behind.
# Inputs: SQLITE3, OUTPUT, SQL_DIR (schema.sql, views.sql, data.sql, applied in that order).
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
# Writing the header first makes an empty source list still give a valid file.
execute_process(COMMAND "${SQLITE3}" "${tmp}" "PRAGMA user_version = 1;")
foreach(name IN ITEMS schema views data)
    set(src "${SQL_DIR}/${name}.sql")
    execute_process(COMMAND "${SQLITE3}" -bail "${tmp}" ".read '${src}'"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        file(REMOVE "${tmp}")
        message(FATAL_ERROR "building data.db failed in ${src}: ${err}")
    endif()
endforeach()
file(RENAME "${tmp}" "${OUTPUT}")
