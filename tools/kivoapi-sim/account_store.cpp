/*
 * Keeps accounts and the tokens that open them in maps guarded by one mutex, and writes the whole
 * state to a JSON file after each change when a file is configured. A sign-in finds or creates an
 * account by its normalized address, a token is bound to the account's id, and later requests go
 * from token to digest to id to account. Accounts are handed out as copies, so changes go through
 * the store.
 */
#include "account_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "credentials.h"
#include "json_file.h"

namespace kivoapi_sim {
namespace {

std::string display_name_for(const std::string& email) {
  std::string local = email.substr(0, email.find('@'));
  std::string name;
  bool upper_next = true;
  for (char c : local) {
    if (c == '.' || c == '_' || c == '-') {
      name.push_back(' ');
      upper_next = true;
    } else {
      name.push_back(upper_next ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                : c);
      upper_next = false;
    }
  }
  return name.empty() ? "KivoAPI User" : name;
}

std::string normalized_email(std::string email) {
  email.erase(
      std::remove_if(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c); }),
      email.end());
  std::transform(email.begin(), email.end(), email.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return email;
}

}  // namespace

// One credit is 1,000,000 micros: a balance of 1,500,000 gives 1.5 credits and 39,000 VND.
nlohmann::json user_record(const Account& account) {
  double credits = static_cast<double>(account.balance_micros) / 1e6;
  return {
      {"id", account.id},
      {"email", account.email},
      {"name", account.name},
      {"balance_micros", account.balance_micros},
      {"balance_credits", credits},
      {"balance_vnd", static_cast<std::int64_t>(std::llround(credits * kVndPerCredit))},
  };
}

AccountStore::AccountStore(std::int64_t initial_balance_micros, std::filesystem::path state_file)
    : initial_balance_micros_(initial_balance_micros), state_file_(std::move(state_file)) {
  load();
}

// Runs from the constructor, before other threads can see the store, so it takes no lock. An
// account entry lacking a field read with at() throws, while a missing cost_micros counts as 0.
void AccountStore::load() {
  if (state_file_.empty()) return;
  auto document = load_json_file(state_file_);
  if (!document) return;
  for (const auto& item : document->value("accounts", nlohmann::json::array())) {
    Account account{item.at("id").get<std::int64_t>(), item.at("email").get<std::string>(),
                    item.at("name").get<std::string>(),
                    item.at("balance_micros").get<std::int64_t>(),
                    item.value("cost_micros", std::int64_t{0})};
    // Keeps new ids above every loaded one, so a new account cannot take over an old account's
    // tokens.
    next_id_ = std::max(next_id_, account.id + 1);
    accounts_[account.id] = account;
  }
  // The named copy must outlive the loop, since items() only refers to the object it is called on.
  const nlohmann::json digests = document->value("token_digests", nlohmann::json::object());
  for (const auto& [digest, id] : digests.items()) token_digests_[digest] = id.get<std::int64_t>();
}

// The caller must already hold mutex_, which is not recursive, so locking here would deadlock.
void AccountStore::save_locked() const {
  if (state_file_.empty()) return;
  nlohmann::json accounts = nlohmann::json::array();
  for (const auto& [id, account] : accounts_) {
    accounts.push_back({{"id", id},
                        {"email", account.email},
                        {"name", account.name},
                        {"balance_micros", account.balance_micros},
                        {"cost_micros", account.cost_micros}});
  }
  save_json_file(state_file_, {{"accounts", accounts}, {"token_digests", token_digests_}});
}

// Needs mutex_ held and leaves saving to the caller.
Account& AccountStore::create_locked(const std::string& email) {
  Account account{next_id_++, email, display_name_for(email), initial_balance_micros_, 0};
  auto [it, inserted] = accounts_.emplace(account.id, account);
  return it->second;
}

Account AccountStore::find_or_create(const std::string& email_text) {
  std::string email = normalized_email(email_text);
  if (email.empty()) email = kDemoEmail;
  // One lock covers search and creation, so two simultaneous sign-ins with a new address cannot
  // make two accounts.
  std::lock_guard lock(mutex_);
  for (const auto& [id, account] : accounts_) {
    if (account.email == email) return account;
  }
  Account created = create_locked(email);
  save_locked();
  return created;
}

std::optional<Account> AccountStore::get(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end()) return std::nullopt;
  return it->second;
}

std::optional<Account> AccountStore::by_token(const std::string& token) const {
  if (token.empty()) return std::nullopt;
  std::string digest = token_digest(token);
  std::lock_guard lock(mutex_);
  auto bound = token_digests_.find(digest);
  if (bound == token_digests_.end()) return std::nullopt;
  auto it = accounts_.find(bound->second);
  // bind_token does not check the account id, so a bound token may still lead to no account.
  if (it == accounts_.end()) return std::nullopt;
  return it->second;
}

std::string AccountStore::issue_token(std::int64_t account_id) {
  std::string token = "kivo-" + random_hex(24);
  // bind_token takes the lock itself, so this method must not hold it.
  bind_token(token, account_id);
  return token;
}

void AccountStore::bind_token(const std::string& token, std::int64_t account_id) {
  std::lock_guard lock(mutex_);
  token_digests_[token_digest(token)] = account_id;
  save_locked();
}

// An unknown token is not an error; nothing is erased and the state is saved all the same.
void AccountStore::revoke_token(const std::string& token) {
  std::lock_guard lock(mutex_);
  token_digests_.erase(token_digest(token));
  save_locked();
}

Account AccountStore::charge(std::int64_t account_id, std::int64_t cost_micros) {
  std::lock_guard lock(mutex_);
  Account& account = accounts_.at(account_id);
  // A cost of 500 against a balance of 300 takes 300, and a negative cost takes 0. The spent total
  // grows by the amount taken, so balance and total stay in step. An unknown id has already thrown
  // in at().
  std::int64_t taken = std::clamp<std::int64_t>(cost_micros, 0, account.balance_micros);
  account.balance_micros -= taken;
  account.cost_micros += taken;
  save_locked();
  return account;
}

}  // namespace kivoapi_sim
