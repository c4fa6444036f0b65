// What the progress record needs of the level texts: how many there are and each one's size in
// tiles (the conversion of old records and the cloud copy's merge go through every level's record).
// The level data answers (level/LevelData.h); the game connects it through Progress::useLevelTexts.
#pragma once

class LevelTextSizes {
  public:
    virtual ~LevelTextSizes() = default;
    virtual int count() const = 0;
    virtual int width(int index) const = 0;
    virtual int height(int index) const = 0;
};
