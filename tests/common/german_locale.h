// Puts the C library into a German locale, whose decimal separator is ",",
// for the life of the object, and restores the previous locale afterwards.
#pragma once

#include <clocale>
#include <string>

namespace velmora::test {

class GermanLocale {
public:
    GermanLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                return;
            }
        }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // False when the system has no German locale.
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace velmora::test
