# Records of the service's payloads and the shared rules for reading them.
target_sources(orlune_service PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/JsonRead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnowsPayload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MomentSheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MomentStats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProvenanceStep.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SyncStatusLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThreadMoment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThreadOnboardingStatus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TodayPayload.cpp
)
