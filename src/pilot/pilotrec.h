// A planned ride checked through the ride driver and recorded as a REC file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/driver.h"

// Rides the key script on a fresh copy of the level image through the headless ride
// driver. With recname (the level's file name as the replay looks it up, at most 12
// characters) the ride is recorded and rec receives the REC file's bytes. False with a
// message on a bad script or name.
bool rideandrecord(const std::vector<std::uint8_t>& image, bool belso, const std::string& script,
                   const char* recname, rideresult& result, std::vector<std::uint8_t>* rec, std::string& fault);
