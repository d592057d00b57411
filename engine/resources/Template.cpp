/*
 * Turns a parsed JSON document into a Template when the document checks add no problem, and
 * formats the problems they report. The Template shares the document rather than copying it, and
 * its name is read from there on each call.
 */
#include "engine/resources/Template.h"

#include "engine/resources/Document.h"

namespace engine {

std::string ContentProblem::Text() const {
    std::string out = file;
    if (!where.empty()) out += ": " + where;
    return out + ": " + message;
}

std::shared_ptr<Template> Template::Make(std::string path, std::string file, std::shared_ptr<const Json> doc,
                                         std::vector<ContentProblem>& problems) {
    if (!doc) return nullptr;
    // The caller's list may already hold problems: with 2 on entry, a sound document leaves it at
    // 2.
    const size_t before = problems.size();
    detail::Check(detail::TemplateDocument(file, *doc), problems);
    if (problems.size() != before) return nullptr;
    return std::shared_ptr<Template>(new Template(std::move(path), std::move(file), std::move(doc)));
}

std::string Template::name() const {
    auto it = doc_->find("name");
    return it != doc_->end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

bool LooksLikeTemplate(const Json& doc) {
    return doc.is_object() && (doc.contains("components") || doc.contains("children"));
}

}  // namespace engine
