# dump --json of a file, read by Python's json module, must give the tree the file holds.
#   cmake -DTOOL=zelparse -DEMULATOR=... -DINPUT=file -DPYTHON=python3 -DWORK_DIR=dir -P json_check.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${EMULATOR} ${TOOL} dump ${INPUT} --json
  OUTPUT_FILE ${WORK_DIR}/dump.json ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dump --json ended with ${status}: ${errors}")
endif()
set(script [=[
import json, sys
with open(sys.argv[1], "rb") as f:
    tree = json.loads(f.read().decode("utf-8"))
expected = {
    "width": "640",
    "title": "Main view",
    "window": {"x": "10", "visible": "True", "inner": {"deep": "a\tb\nc"}},
    "layers": [{"name": "base"}, {"name": "top {1}"}, {"name": "\"quoted\" \\ back"}],
    "empty": {},
    "list": "1 2 3",
    "latin": "caf\u00e9",
    "utf": "caf\u00e9",
    "control": "\u0001\u001f",
}
if tree != expected:
    sys.exit("not the tree of the file:\n%r\n%r" % (tree, expected))
]=])
execute_process(COMMAND ${PYTHON} -c "${script}" ${WORK_DIR}/dump.json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Python's json module refused or misread the output of dump --json")
endif()
