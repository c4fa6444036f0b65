// Tuning values of the dream music, read from the audio definition's optional "config" record.
#pragma once

struct AudioConfig {
    double alwaysPlayingDreamworldLayers = 0;    // drone layers that sound with no dream snowman built
    double dreamworldDroneLayerFadeLength = 2.0; // seconds for a drone layer's fade
    double dreamworldDroneWakingVolume = 0.5;    // the drone's volume in the garden
};
