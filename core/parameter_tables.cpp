#include "core/parameter_tables.h"

namespace {
const std::array<std::string, PwmTextCount> kPwmText = {"", "28,8 kHz", "3,6 kHz", "450 Hz", "112 Hz"};
const std::array<std::string, PortNameCount> kPortNames = {"COM1", "COM2", "COM3", "COM4"};
const std::string kEmpty;
}  // namespace

const std::string& PwmText(int index) {
    if (index < 0 || index >= PwmTextCount) return kEmpty;
    return kPwmText[static_cast<std::size_t>(index)];
}

const std::string& PortNames(int index) {
    if (index < 0 || index >= PortNameCount) return kEmpty;
    return kPortNames[static_cast<std::size_t>(index)];
}

int LocoNumber(const CvImage& image) {
    return image.Read(Cv::LocoTens) * 10 + image.Read(Cv::LocoUnits);
}
