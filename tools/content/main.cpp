// arhunt-content: writes the demo event as an event directory for arhunt-server.
//
//   arhunt-content FOLDER [--font FILE] [--face INDEX]
//
// The font is the Traditional Chinese face of Noto Sans CJK unless given. The same font gives
// the same files, byte for byte.
#include <iostream>
#include <string>

#include "content/demo_event.h"

int main(int argc, char** argv)
{
    content::FontFace font;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--font" || argument == "--face") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--font") {
                font.file = value;
            } else {
                try {
                    font.index = std::stoi(value);
                } catch (const std::exception&) {
                    std::cerr << "arhunt-content: --face must be a number, not " << value << "\n";
                    return 2;
                }
            }
        } else if (folder.empty() && argument.rfind("--", 0) != 0) {
            folder = argument;
        } else {
            std::cerr << "arhunt-content: unexpected argument " << argument << "\n";
            return 2;
        }
    }
    if (folder.empty()) {
        std::cerr << "usage: arhunt-content FOLDER [--font FILE] [--face INDEX]\n";
        return 2;
    }
    try {
        content::WriteDemoEvent(folder, font);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "arhunt-content: " << e.what() << "\n";
        return 1;
    }
}
