// The credits as the build chose them, restored for tests.
#include "menus/Credits.h"

void Credits::resetForTests() {
    entries = {{{TARNWICK_CREDIT_1_NAME, TARNWICK_CREDIT_1_URL},
                {TARNWICK_CREDIT_2_NAME, TARNWICK_CREDIT_2_URL},
                {TARNWICK_CREDIT_3_NAME, TARNWICK_CREDIT_3_URL}}};
    // Whole strings moved in: gcc 12 at -O3 warns falsely (-Wrestrict) on assigning a literal of one
    // character to a string.
    moreGamesURL = std::string(TARNWICK_MORE_GAMES_URL);
    referral = std::string(TARNWICK_REFERRAL);
    appStoreReviewURL = std::string(TARNWICK_APP_STORE_REVIEW_URL);
    iTunesId = std::string(TARNWICK_APP_STORE_ID);
}
