/*
 * Holds a program's options as a list in declaration order, each with the callback that stores its
 * effect. Parse walks the arguments once, looks each up through Find and runs its callback at
 * once, so options before a bad argument have already taken effect when UsageError is thrown.
 * Usage prints from the same list, which keeps the help text in step with what Parse accepts.
 * Flag, Value and Alias calls therefore come before both.
 */
#include "apps/cli/option_parser.h"

#include "platform/shown_text.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#ifndef DW_VERSION
#define DW_VERSION "unknown"
#endif

namespace dw {

namespace {

constexpr std::size_t kHelpColumn = 22;

} // namespace

OptionParser::OptionParser(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

void OptionParser::Flag(const std::string& name, const std::string& help, Apply apply) {
    options_.push_back({name, {}, help, std::move(apply), {}});
}

// `valueName` must not be empty: Parse and Usage tell an option with a value from a flag by that
// text alone.
void OptionParser::Value(const std::string& name, const std::string& valueName, const std::string& help,
                         Apply apply) {
    options_.push_back({name, valueName, help, std::move(apply), {}});
}

void OptionParser::Alias(const std::string& alias, const std::string& name) {
    // Searches main names only, so an alias cannot be given to another alias. A name not declared
    // yet matches nothing and the alias is dropped.
    const auto option =
        std::find_if(options_.begin(), options_.end(), [&name](const Option& o) { return o.name == name; });
    if (option != options_.end()) {
        option->aliases.push_back(alias);
    }
}

// The pointer goes into `options_`, so declaring another option may invalidate it. With duplicate
// names the first declared wins.
const OptionParser::Option* OptionParser::Find(const std::string& name) const {
    for (const Option& option : options_) {
        if (option.name == name ||
            std::find(option.aliases.begin(), option.aliases.end(), name) != option.aliases.end()) {
            return &option;
        }
    }
    return nullptr;
}

CommandLineAction OptionParser::Parse(const std::vector<std::string>& args) const {
    CommandLineAction action = CommandLineAction::Run;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            action = CommandLineAction::ShowHelp;
            continue;
        }
        if (arg == "--version") {
            // Help wins over version in either order. Parsing goes on after both, so a later
            // unknown option still throws.
            action = action == CommandLineAction::Run ? CommandLineAction::ShowVersion : action;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            throw UsageError("unexpected argument '" + ShownText(arg) + "'");
        }
        const Option* option = Find(arg);
        if (option == nullptr) {
            throw UsageError("unknown option '" + ShownText(arg) + "'");
        }
        if (option->valueName.empty()) {
            option->apply(arg, {});
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            throw UsageError(arg + " needs a value (" + option->valueName + ")");
        }
        // Steps over the value so the loop does not read it as an option: in `--prefs --help`,
        // `--help` is the folder.
        option->apply(arg, args[++i]);
    }
    return action;
}

std::string OptionParser::Usage() const {
    std::string usage = "usage: " + program_ + " [options]\n" + summary_ + "\n";
    const auto line = [&usage](const std::string& left, const std::string& help) {
        std::string text = "  " + left;
        // Keeps at least two spaces before the help: "  --seed N" has 10 characters and gets 12
        // more, while a left part of 21 or longer gets two and pushes its help past the column.
        text += text.size() + 1 < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ') : "  ";
        // A help text's later lines start under its first.
        for (const char c : help) {
            text += c;
            if (c == '\n') {
                text += std::string(kHelpColumn, ' ');
            }
        }
        usage += text + "\n";
    };
    for (const Option& option : options_) {
        line(option.name + (option.valueName.empty() ? "" : " " + option.valueName), option.help);
        for (const std::string& alias : option.aliases) {
            line(alias + (option.valueName.empty() ? "" : " " + option.valueName),
                 "the former name of " + option.name + ", kept for now");
        }
    }
    line("--help, -h", "print this text");
    line("--version", "print the version");
    return usage;
}

std::string VersionLine(const std::string& program) {
    return program + " " + GameVersion();
}

const char* GameVersion() {
    return DW_VERSION;
}

} // namespace dw
