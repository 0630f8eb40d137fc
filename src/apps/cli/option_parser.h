#pragma once

#include "apps/sim/sim_error.h"

#include <functional>
#include <string>
#include <vector>

namespace dw {

/// A command line a program cannot use. The message names the option as it was typed; the program
/// prints it with its usage and exits with code 2.
class UsageError : public SimError {
  public:
    using SimError::SimError;
};

/// What a parsed command line asks for.
enum class CommandLineAction { Run, ShowHelp, ShowVersion };

/// The one command-line parser of the game and the simulator: options are `--name` (a flag) or
/// `--name VALUE`, each declared once with its help text and what it does with its value, so the usage
/// text, the unknown-option message and a missing or empty value's message read the same in every
/// program. `--help` (`-h`) and `--version` are answered for every program.
class OptionParser {
  public:
    /// `option` is the name as typed (an alias stays an alias), `value` the text after it.
    using Apply = std::function<void(const std::string& option, const std::string& value)>;

    /// `program` starts the usage and version lines; `summary` follows the usage line.
    OptionParser(std::string program, std::string summary);

    /// An option without a value; `apply` gets an empty value. A `help` text may span lines ('\n').
    void Flag(const std::string& name, const std::string& help, Apply apply);
    /// An option with a value (refused when missing or empty); `apply` throws UsageError on a bad one.
    void Value(const std::string& name, const std::string& valueName, const std::string& help, Apply apply);
    /// `alias` works exactly as the option `name` (declared before), under its own spelling.
    void Alias(const std::string& alias, const std::string& name);

    /// Applies every option of `args` (the arguments after the program's name), in order.
    /// Throws UsageError on an unknown option, a stray argument or a missing value.
    CommandLineAction Parse(const std::vector<std::string>& args) const;

    /// The usage text: a line naming the program, the summary, then one line per option.
    std::string Usage() const;

  private:
    struct Option {
        std::string name;
        std::string valueName; // empty for a flag
        std::string help;
        Apply apply;
        std::vector<std::string> aliases;
    };
    const Option* Find(const std::string& name) const;

    std::string program_;
    std::string summary_;
    std::vector<Option> options_;
};

/// The game's version.
const char* GameVersion();
/// "PROGRAM VERSION", the answer to --version.
std::string VersionLine(const std::string& program);

} // namespace dw
