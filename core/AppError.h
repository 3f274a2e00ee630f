#pragma once
// The runtime error that the program's procedures raise to their caller's
// error trap: a number, the source that raised it and a description. Numbers
// follow the classic runtime numbering (2 key not found, 8 duplicate key, 13
// type mismatch, 429 component missing, 51..76 file errors) so that the
// central error handler can treat them as the rest of the program expects.
#include <QString>
#include <exception>

struct AppError : std::exception {
    long Number = 0;
    QString Source;
    QString Description;

    AppError() = default;
    AppError(long number, QString source, QString description)
        : Number(number), Source(std::move(source)), Description(std::move(description)) {}

    const char* what() const noexcept override { return "AppError"; }
};

// Common runtime numbers used across the program.
namespace AppErr {
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long ComponentMissing = 429;
} // namespace AppErr
