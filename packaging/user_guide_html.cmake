# SPDX-License-Identifier: GPL-3.0-or-later
# Turns docs/user-guide.md into the page F1 opens: Python-Markdown's HTML (heading ids for
# the guide's own links, its tables and code blocks) inside a page head of our own.
# cmake -DMARKDOWN=markdown_py -DINPUT=user-guide.md -DOUTPUT=user-guide.html -P this
execute_process(COMMAND ${MARKDOWN} -x toc -x tables -x fenced_code -o html ${INPUT}
                OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${MARKDOWN} could not convert ${INPUT}")
endif()
file(STRINGS ${INPUT} first LIMIT_COUNT 1)
string(REGEX REPLACE "^# *" "" title "${first}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<style>
body { max-width: 52em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.4; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
pre, code { background: #f3f3f3; }
pre { padding: 0.5em; overflow-x: auto; }
</style>
</head>
<body>
${body}
</body>
</html>
")
