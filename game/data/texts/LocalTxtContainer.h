#pragma once
#include <map>
#include <memory>
#include <string>

// A view of a text table: shares the map it is given, copies nothing.
class LocalTxtContainer {
public:
    using Dictionary = std::map<std::string, std::string>;

    LocalTxtContainer() : dataDic(std::make_shared<Dictionary>()) {}

    // Makes the map this container's table; null gives a fresh empty one.
    void SetData(std::shared_ptr<Dictionary> map);
    // The text, or for a missing key the key itself (logged as an error at every level).
    std::string operator[](const std::string& key) const;
    int Count() const { return static_cast<int>(dataDic->size()); }
    void Clear() { dataDic->clear(); }
    // Copies every pair in, replacing same keys; null does nothing.
    void AppendData(const Dictionary* map);
    bool ContainsKey(const std::string& key) const { return dataDic->count(key) > 0; }
    // Logs the whole table as JSON text, at every level.
    void PrintDic() const;

    const std::shared_ptr<Dictionary>& data() const { return dataDic; }

private:
    std::shared_ptr<Dictionary> dataDic;
};
