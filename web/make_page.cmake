cmake_minimum_required(VERSION 3.25)

# Makes the page one self-contained file: the template web/page.html with the
# style sheet and the first script (web/start.js) written into it, which
# holds the module and the page's scripts, each gzip-compressed and written
# in base64, and a Content-Security-Policy that lets in exactly those, by
# their SHA-256 hashes, and nothing else. Run with cmake -P:
#   -DTEMPLATE=page.html -DSTYLE=page.css -DSTART=start.js
#   -DSCRIPTS=engine.js,model.js,... -DMODULE=quorvex.wasm -DOUTPUT=quorvex.html
# The scripts make one module, in the order given; each one's names are
# seen by those after it. Comments and indentation stay in the sources
# only, and the packing takes two thirds off the rest: the page keeps to
# 64 KB.

# Base64 of the bytes given as hex digits.
function(hex_to_base64 hex result)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    string(LENGTH "${hex}" digits)
    math(EXPR whole "${digits} / 6 * 6")
    set(text "")
    set(chunk "")
    set(at 0)
    while(at LESS whole)
        string(SUBSTRING "${hex}" ${at} 6 group)
        math(EXPR value "0x${group}")
        math(EXPR a "(${value} >> 18) & 63")
        math(EXPR b "(${value} >> 12) & 63")
        math(EXPR c "(${value} >> 6) & 63")
        math(EXPR d "${value} & 63")
        string(SUBSTRING "${alphabet}" ${a} 1 a)
        string(SUBSTRING "${alphabet}" ${b} 1 b)
        string(SUBSTRING "${alphabet}" ${c} 1 c)
        string(SUBSTRING "${alphabet}" ${d} 1 d)
        string(APPEND chunk "${a}${b}${c}${d}")
        math(EXPR at "${at} + 6")
        # Appending to a short string and then to the long one keeps this
        # from copying the whole text at every step.
        string(LENGTH "${chunk}" held)
        if(held GREATER 4000)
            string(APPEND text "${chunk}")
            set(chunk "")
        endif()
    endwhile()
    math(EXPR left "${digits} - ${whole}")
    if(left GREATER 0)
        string(SUBSTRING "${hex}" ${whole} ${left} group)
        if(left EQUAL 2)
            math(EXPR value "0x${group} << 16")
        else()
            math(EXPR value "0x${group} << 8")
        endif()
        math(EXPR a "(${value} >> 18) & 63")
        math(EXPR b "(${value} >> 12) & 63")
        math(EXPR c "(${value} >> 6) & 63")
        string(SUBSTRING "${alphabet}" ${a} 1 a)
        string(SUBSTRING "${alphabet}" ${b} 1 b)
        if(left EQUAL 2)
            string(APPEND chunk "${a}${b}==")
        else()
            string(SUBSTRING "${alphabet}" ${c} 1 c)
            string(APPEND chunk "${a}${b}${c}=")
        endif()
    endif()
    set(${result} "${text}${chunk}" PARENT_SCOPE)
endfunction()

# The CSP source for text: 'sha256-' and the base64 of its digest.
function(csp_hash text result)
    string(SHA256 digest "${text}")
    hex_to_base64("${digest}" encoded)
    set(${result} "'sha256-${encoded}'" PARENT_SCOPE)
endfunction()

# The file's bytes gzip-compressed at level 9, in base64, which the page
# inflates at its start (DecompressionStream). The stream holds no file
# name, and its time is written as 0, so that every build of the page has
# the same bytes.
function(packed_base64 file result)
    set(packed "${OUTPUT}.gz")
    file(ARCHIVE_CREATE OUTPUT "${packed}" PATHS "${file}" FORMAT raw COMPRESSION GZip
         COMPRESSION_LEVEL 9)
    file(READ "${packed}" bytes HEX)
    file(REMOVE "${packed}")
    string(SUBSTRING "${bytes}" 0 8 header)
    string(SUBSTRING "${bytes}" 16 -1 stream)
    hex_to_base64("${header}00000000${stream}" encoded)
    set(${result} "${encoded}" PARENT_SCOPE)
endfunction()

packed_base64("${MODULE}" module)

file(READ "${STYLE}" style)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" style "${style}")
string(REGEX REPLACE "\n[ \t\n]+" "\n" style "${style}")
# The spaces the sheet's punctuation needs none of go too (no string in it
# holds one of these); a space before a colon stays, as it can start a
# selector of its own.
string(REPLACE "\n" " " style "${style}")
string(REGEX REPLACE " *([{};,>]) *" "\\1" style "${style}")
string(REGEX REPLACE ": +" ":" style "${style}")
string(REPLACE ";}" "}" style "${style}")
set(script "")
string(REPLACE "," ";" scripts "${SCRIPTS}")
foreach(source IN LISTS scripts)
    file(READ "${source}" text)
    # Whole-line comments and the indentation go; no line of the scripts
    # starts inside a string. So do comments after code, a space, two
    # slashes and a space, which no string of the scripts holds.
    string(REGEX REPLACE "\n[ \t]+" "\n" text "\n${text}")
    string(REGEX REPLACE "\n//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "[ \t]+// [^\n]*" "" text "${text}")
    # The sources import each other for Node; in the page they are one.
    string(REGEX REPLACE "\nimport [^\n]*" "" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
    string(APPEND script "${text}\n")
endforeach()
set(scripts_file "${OUTPUT}.js")
file(WRITE "${scripts_file}" "${script}")
packed_base64("${scripts_file}" scripts)
file(REMOVE "${scripts_file}")
file(READ "${START}" start)
string(REGEX REPLACE "\n[ \t]+" "\n" start "\n${start}")
string(REGEX REPLACE "\n//[^\n]*" "" start "${start}")
string(REGEX REPLACE "\n\n+" "\n" start "${start}")
set(script "const QUORVEX_MODULE = \"${module}\";\nconst QUORVEX_SCRIPTS = \"${scripts}\";${start}")
csp_hash("${style}" style_hash)
csp_hash("${script}" script_hash)

# A module needs 'wasm-unsafe-eval' to be compiled; the page's scripts are
# imported from what its first script unpacks, and a file is read in a
# worker the page makes from its own script, both blob: URLs that only the
# page's own script can make; nothing is fetched, so every other source
# stays 'none'. (A saved board leaves by a download of a blob: link, which
# the policy does not govern.)
set(policy "default-src 'none'; script-src ${script_hash} blob: 'wasm-unsafe-eval'; worker-src blob:; style-src ${style_hash}; base-uri 'none'; form-action 'none'")

file(READ "${TEMPLATE}" page)
# The markup's indentation, which no element shows (its two pre are empty).
string(REGEX REPLACE "\n[ \t]+" "\n" page "${page}")
string(REPLACE "@POLICY@" "${policy}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
