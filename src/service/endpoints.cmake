# One operation per thing the screens ask of the service.
target_sources(orlune_service PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAPIEndpoints.cpp
)
