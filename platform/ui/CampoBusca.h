#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {

// What a header lookup hands back: the code and name the field shows, and the whole row.
struct Escolha
{
    QString codigo;
    QString nome;
    QVariantMap linha;
};

// A header lookup field of a document: code box, name, "Localizar" and an optional "Cadastrar".
// Enter on an empty code opens the lookup; Enter on a code clears the name and resolves the code
// (Tab out of it too), saying so when nothing matches.
// The lookup and the resolution hand the chosen value back; the form takes what it needs in
// `escolhido`. Its controls are named prefix + "_codigo", "_nome", "_localizar", "_cadastrar".
class CampoBusca : public QWidget
{
    Q_OBJECT
public:
    CampoBusca(const QString& prefixo, bool comCadastrar, QWidget* parent = nullptr);

    // The code typed (trimmed) -> the value, nothing when no row matches.
    std::function<std::optional<Escolha>(const QString& codigo)> resolve;
    // Opens the lookup; the chosen value, nothing when it was closed without one.
    std::function<std::optional<Escolha>()> busca;
    // "Cadastrar" (the new row is not put into the document unless the form does so).
    std::function<void()> cadastra;
    // A code that resolves to nothing says so ("Registro não localizado!").
    bool avisaNaoEncontrado = true;

    QLineEdit* codigo() const { return codigo_; }
    QLineEdit* nome() const { return nome_; }
    QPushButton* localizar() const { return localizar_; }
    QPushButton* cadastrar() const { return cadastrar_; }

    void setEscolha(const Escolha& e);
    void limpa();
    QString textoCodigo() const;
    QString textoNome() const;

    // Enter in the code box, or Tab out of a code not resolved yet (also callable by the form).
    // A code of digits not found as typed is tried with the leading zeros stored codes carry.
    void confirma();
    // "Localizar".
    void abreBusca();
    // Before a save: a code typed since it was last resolved is resolved again as Enter does (an
    // empty code clears the name), so the name saved is the code's; false when it names nothing
    // (said as Enter says it), the focus back on the code.
    bool confirmaAlterado();

Q_SIGNALS:
    void escolhido(const ui::Escolha& e);
    // Enter resolved nothing: the name stays empty and the code keeps the typed text.
    void naoEncontrado(const QString& codigo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::optional<Escolha> resolve_sem_zeros(const QString& codigo) const;

    bool confirmando_ = false;
    QString resolvido_; // the code last shown resolved
    QString naoAchado_; // the code last said unknown
    bool seleciona_ = false; // ...and the window lost the focus meanwhile: selected when it is back
    QLineEdit* codigo_;
    QLineEdit* nome_;
    QPushButton* localizar_;
    QPushButton* cadastrar_ = nullptr;
};

} // namespace ui
