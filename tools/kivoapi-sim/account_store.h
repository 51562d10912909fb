#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kivoapi_sim {

struct Account {
  std::int64_t id = 0;
  std::string email;
  std::string name;
  std::int64_t balance_micros = 0;
  std::int64_t cost_micros = 0;  // everything spent so far
};

// The service's user record as device login and the usage answer show it.
nlohmann::json user_record(const Account& account);

// Credits are worth this many VND on the service's price list.
constexpr std::int64_t kVndPerCredit = 26000;

class AccountStore {
 public:
  // state_file empty: in memory only.
  AccountStore(std::int64_t initial_balance_micros, std::filesystem::path state_file);

  // The account every sign-in without an address lands on.
  static constexpr const char* kDemoEmail = "demo@kivoapi.local";

  Account find_or_create(const std::string& email);
  std::optional<Account> get(std::int64_t id) const;
  std::optional<Account> by_token(const std::string& token) const;

  // A fresh random token bound to the account; only its digest is kept.
  std::string issue_token(std::int64_t account_id);
  void bind_token(const std::string& token, std::int64_t account_id);
  // The token no longer opens its account, as after a sign-out elsewhere.
  void revoke_token(const std::string& token);

  // Takes cost_micros from the balance (never below zero) and adds it to the spent total.
  Account charge(std::int64_t account_id, std::int64_t cost_micros);

 private:
  void load();
  void save_locked() const;
  Account& create_locked(const std::string& email);

  mutable std::mutex mutex_;
  std::int64_t initial_balance_micros_;
  std::filesystem::path state_file_;
  std::map<std::int64_t, Account> accounts_;
  std::map<std::string, std::int64_t> token_digests_;  // digest -> account id
  std::int64_t next_id_ = 1;
};

}  // namespace kivoapi_sim
