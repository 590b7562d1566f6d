# Labels and timeouts of the discovered tests. CTest runs this after each binary's discovery, with
# VX_LIST (the variable holding the binary's test names), VX_PREFIX ("new.data." …) and
# VX_LABELS (what every test of the binary is: "db", "tools").
#
#   quick   under two seconds and no server: the edit-build-test loop (./scripts/test quick)
#   db      opens a database (every test run on both shapes)
#   server  needs a Firebird server: the run's own on 127.0.0.1 (VX_TEST_SERVER) or one it starts
#   crash   kills a workstation process
#   tools   the companion programs' work
#
# Names are "Suite.Test" (regular expressions). A new test is quick unless listed here; list it
# when it reaches a server, kills a process or takes two seconds or more on a loaded machine.

cmake_policy(SET CMP0057 NEW)   # IN_LIST; CTest runs this file without the project's policies

set(vx_server
  "^OldInstallationTest\\.AnOldStyleClientOnTheServerReadsWhatTheProgramWrote$"
  "^OldShapeStartUpTest\\.AnIndexTheEngineCannotMakeNowIsLeftForTheNextStart$"
  "^StartupTest\\.ServerFromSetupRede$"
  "^ServerSetupTest\\."
  "^TwoWorkstationsTest\\."
  "^StockDocumentRulesTest\\.AnEntryWaitsForAnotherWorkstationsEntryOfTheSameProduct$"
  "^PurchaseOrderRulesTest\\.TwoWorkstationsNeverGetTheSameNumber$"
  "^ReorderRules\\.TwoWorkstationsGeneratingAtOnce$"
  "^CleanUpWhileAnotherWorkstationWritesTest\\."
  "^MovementScreenTest\\.AServerLostBeforeConfirmLeavesThePostingAbsentAndTheTypingOnScreen$"
  "^PositionWhileAnotherWorkstationReports\\."
  "^PositionRules\\.SumsReadAsideAreTheSumsReadInPlace$"
  "^PostingLoadTest\\."
  "^TwoWorkstationsPostingTest\\."
  "^BackupJobsTest\\.ServerDatabaseIsCopiedToThisWorkstation$"
  "^AutoBackupTest\\.TwoWorkstationsStartingTogetherMakeOneBackup$"
  "^AutoBackupTest\\.FailuresLeaveNothingHalfWritten"
  "^CredentialCheckTest\\.FailuresAtOneWorkstationCountAtAnother$")

set(vx_crash
  "^ReceiptCrashTest\\.")

# Two seconds or more in a full run on the shared 2-core machine.
set(vx_slow
  "^ExportTest\\.AFailedWriteKeepsTheOldFileWhole$"
  "^OldDatabaseTest\\."
  "^OldInstallationTest\\.AccentsReadAndWrittenAsTheOldWorkstationsDo$"
  "^KitListingTest\\.ManyKitsRunOverPagesWithTheHeaderOnEach$"
  "^TypedCodes\\.PageOfTypedCodes$"
  "^InventoryReport\\.PagesAreNumberedFromOne$"
  "^LargeLabels\\.OnePerProductFourPerRowScansBackAsPrinted$"
  "^ArgoxLabels\\.SevenLabelsFillThreeRowsAndScanBack$"
  "^RegisterListing\\.LongListingBreaksPagesAndPrintsToPdf$"
  "^BackupJobsTest\\.AMillionRowLedgerRoundTripsIntact$"
  "^BackupJobsTest\\.ReplacingTheLiveDatabaseKeepsASafetyCopyFirst$"
  "^AutoBackupTest\\.FourHundredDays"
  "^HostileInputTest\\."
  "^ConnectionSettingsTest\\."
  "^CredentialCheckTest\\.TheWaitGrowsWithEachFurtherFailure$"
  "^ReorderRules\\."
  "^ReorderScreenTest\\."
  "^ReorderReceiptTest\\.")

# Seconds: several times the slowest of each kind in a full run under load (the server tests
# ~15 s, the crash test ~27 s, the million-row backup ~95 s).
set(vx_timeout_quick 60)
set(vx_timeout_db 120)
set(vx_timeout_server 180)
set(vx_timeout_crash 180)
set(vx_timeout_tools 400)

function(vx_matches name out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(re ${ARGN})
    if(name MATCHES "${re}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

foreach(test IN LISTS ${VX_LIST})
  string(LENGTH "${VX_PREFIX}" n)
  string(SUBSTRING "${test}" ${n} -1 name)
  # Parameterised tests: "Instance/Suite.Test/Param" is matched as "Suite.Test".
  string(REGEX REPLACE "^[^./]*/" "" name "${name}")
  string(REGEX REPLACE "/[^/]*$" "" name "${name}")
  set(labels ${VX_LABELS})
  vx_matches("${name}" server ${vx_server})
  vx_matches("${name}" crash ${vx_crash})
  vx_matches("${name}" slow ${vx_slow})
  if(server)
    list(APPEND labels server)
  endif()
  if(crash)
    list(APPEND labels crash)
  endif()
  if(NOT server AND NOT crash AND NOT slow)
    list(APPEND labels quick)
  endif()
  set(timeout ${vx_timeout_quick})
  if(NOT "quick" IN_LIST labels)
    foreach(label db server crash tools)
      if(label IN_LIST labels AND vx_timeout_${label} GREATER timeout)
        set(timeout ${vx_timeout_${label}})
      endif()
    endforeach()
  endif()
  # The long ones start first: on a fresh clone CTest has no times of its own yet, and a long test
  # started last leaves the other core idle while it runs.
  set(cost 0)
  if(NOT "quick" IN_LIST labels)
    set(cost 10)
  endif()
  if("tools" IN_LIST labels AND slow)
    set(cost 30)
  endif()
  set_tests_properties("${test}" PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} COST ${cost})
endforeach()
