/*
 * Runs the shared guard reset each time the component is enabled.
 */
#include "game/missions/PoliceEscapeMission.h"

#include "game/missions/CarTheftChallenge.h"

void PoliceEscapeMission::OnEnable() {
    ResetGuards(Enemies, EnemiesPositions);
}
