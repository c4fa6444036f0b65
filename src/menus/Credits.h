// The people the about menu thanks and where their pages are, chosen when the game is built
// (-DTARNWICK_CREDIT_1_NAME=... and so on); addresses other than http and https never open.
#pragma once

#include <array>
#include <string>

#ifndef TARNWICK_CREDIT_1_NAME
#define TARNWICK_CREDIT_1_NAME "design and code"
#endif
#ifndef TARNWICK_CREDIT_1_URL
#define TARNWICK_CREDIT_1_URL "https://example.org/tarnwick/design"
#endif
#ifndef TARNWICK_CREDIT_2_NAME
#define TARNWICK_CREDIT_2_NAME "pictures"
#endif
#ifndef TARNWICK_CREDIT_2_URL
#define TARNWICK_CREDIT_2_URL "https://example.org/tarnwick/pictures"
#endif
#ifndef TARNWICK_CREDIT_3_NAME
#define TARNWICK_CREDIT_3_NAME "music and sound"
#endif
#ifndef TARNWICK_CREDIT_3_URL
#define TARNWICK_CREDIT_3_URL "https://example.org/tarnwick/sound"
#endif
#ifndef TARNWICK_MORE_GAMES_URL
#define TARNWICK_MORE_GAMES_URL "https://example.org/tarnwick/more?platform="
#endif
#ifndef TARNWICK_REFERRAL
#define TARNWICK_REFERRAL "&ref=tarnwick"
#endif
#ifndef TARNWICK_APP_STORE_REVIEW_URL
#define TARNWICK_APP_STORE_REVIEW_URL "https://example.org/tarnwick/review?id="
#endif
#ifndef TARNWICK_APP_STORE_ID
#define TARNWICK_APP_STORE_ID "0"
#endif

class Credits {
  public:
    Credits() = delete;

    struct Entry {
        std::string name;
        std::string url;
    };

    // Tests may change these; resetForTests puts back the build's values.
    static inline std::array<Entry, 3> entries{{{TARNWICK_CREDIT_1_NAME, TARNWICK_CREDIT_1_URL},
                                                {TARNWICK_CREDIT_2_NAME, TARNWICK_CREDIT_2_URL},
                                                {TARNWICK_CREDIT_3_NAME, TARNWICK_CREDIT_3_URL}}};
    // Ends in "?platform="; the platform's name and the referral tag follow.
    static inline std::string moreGamesURL = TARNWICK_MORE_GAMES_URL;
    static inline std::string referral = TARNWICK_REFERRAL;
    // The store's review page, ending in "?id=", and the game's id in that store.
    static inline std::string appStoreReviewURL = TARNWICK_APP_STORE_REVIEW_URL;
    static inline std::string iTunesId = TARNWICK_APP_STORE_ID;

    static void resetForTests();
};
