# New components made by the user's drops, a paste and a migrating drop
# (NewComponentsSession.lua):
# each takes the first counter of its own type, none of the datasheet's
# default type, and is complete. The shapes' texts are read from the
# session's report, the records and counters from the project database.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} ${WORK}/out ${PREVIOUS_VERSION})
set(db ${WORK}/out/Plant/Plant.mdb)

e2e_expect_output("${output}"
  "tank: 100-T001\nvessel: 100-V001\npump: 100-P001\nsecond pump: 100-P002\npasted pump: 100-P003\nmigrated pump: 100-P004\n"
  "the shapes do not show the first tags of their types")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(Tag || '|' || \"Equipment Type\" || '|' || _Counter || '|' || _ComponentStatus, ';') FROM (SELECT * FROM Equipment ORDER BY Tag)"
  "100-P001|Pump|1|1;100-P002|Pump|2|1;100-P003|Pump|3|1;100-P004|Pump|4|1;100-T001|Tank|1|1;100-V001|Vessel|1|1")
# One counter row per type drawn, each holding the next counter.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(replace(ValueCombination, char(9), '/') || NextCounter, ';') FROM (SELECT * FROM KSCombinations WHERE DatasheetName = 'Equipment' ORDER BY ValueCombination)"
  "/100/Pump/5;/100/Tank/2;/100/Vessel/2")
