# The 24 characters of a date as the C runtime's ctime writes it, which WriteHeader puts after
# "#Date: ": "Thu Dec 31 06:26:51 2026". The day of the month is the one field the runtimes
# write differently: glibc pads it with a space ("Mon Jan  4"), the Windows runtime with a zero
# ("Mon Jan 04"). One pattern for every check of the date line: the README checks include this
# file and match it as CMake's regular expression, and the C++ tests get the same text as
# ZELPARSE_TEST_CTIME_DATE from the header tests/CMakeLists.txt generates from it, which
# support/ctime_date.h matches. So it keeps to the forms both take: characters, [...] classes
# with ranges and (a|b) groups, without repetition.
set(ZELPARSE_CTIME_DATE_DAY "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)")
set(ZELPARSE_CTIME_DATE_MONTH_DAY "( [1-9]|0[1-9]|[12][0-9]|3[01])")
set(ZELPARSE_CTIME_DATE_TIME "([01][0-9]|2[0-3]):[0-5][0-9]:([0-5][0-9]|60)")
set(ZELPARSE_CTIME_DATE
  "${ZELPARSE_CTIME_DATE_DAY} ${ZELPARSE_CTIME_DATE_MONTH_DAY} ${ZELPARSE_CTIME_DATE_TIME} [0-9][0-9][0-9][0-9]")
