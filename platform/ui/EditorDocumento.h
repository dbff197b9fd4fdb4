#pragma once

#include <QDialog>
#include <QStringList>
#include <QVariantMap>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QGridLayout;

namespace ui {

// One control of a document's header, as data: the header column it shows (also its
// objectName), its caption and kind, and its place in the header's grid.
struct CampoCab
{
    enum Tipo { Texto, Data, Lista, ListaEditavel, Chave, Memo, Rotulo, Numero, Inteiro };
    const char* coluna;
    const char* rotulo; // caption on its left; empty for none
    Tipo tipo = Texto;
    int linha = 0, col = 0, span = 1;
    int max = 0;        // the longest text a Texto or Memo (Campos::monta: an editable list) takes; a Numero's decimals
    QStringList itens = {}; // a Lista's options
};

// The window of a document (sales order, service order, purchase, quote ...): browse, insert and
// edit states that switch its controls, a table of function keys the window sees before its
// controls, Enter and Ctrl+Enter actions of single controls, and the close guard that keeps a
// document being typed from being closed. The document itself is a value the form keeps; this
// class knows no table.
class EditorDocumento : public QDialog
{
    Q_OBJECT
public:
    enum class Estado { Navegando, Inserindo, Editando };

    explicit EditorDocumento(QWidget* parent = nullptr);
    ~EditorDocumento() override;

    Estado estado() const { return estado_; }
    bool emEdicao() const { return estado_ != Estado::Navegando; }
    // Enables the controls of the state (see soEmEdicao / soNavegando) and emits estadoMudou.
    void setEstado(Estado e);

    // Controls enabled only while inserting or editing, and only while browsing.
    void soEmEdicao(std::initializer_list<QWidget*> ws);
    void soNavegando(std::initializer_list<QWidget*> ws);
    // A control that also needs `condicao` to be enabled in edit mode (a setting, a permission).
    void soEmEdicaoSe(QWidget* w, std::function<bool()> condicao);

    // The key presses the button when it is enabled and visible; the key is consumed either way.
    // `antes` runs first (show a tab); F-keys of the document go here.
    void tecla(int tecla, QAbstractButton* botao, std::function<void()> antes = {});
    // The key runs an action (it decides what is enabled).
    void tecla(int tecla, std::function<void()> acao);
    // Enter (Return or the keypad's) in `w` or a part of it runs the action and is consumed.
    void aoEnter(QWidget* w, std::function<void()> acao);
    // A code box: Enter, or Tab out of a code typed since it was last resolved or that matched
    // nothing, runs `resolve`; false (nothing matched a code typed) says "Registro não
    // localizado!" and leaves the code selected in its box.
    void aoCodigo(QLineEdit* w, std::function<bool()> resolve);
    // Whether two codes are one, the leading zeros of a code of digits aside ("1" is "01").
    static bool mesmoCodigo(const QString& a, const QString& b);
    // Ctrl+Enter in any of the controls runs the action ("Incluir [ctrl + enter]").
    void aoCtrlEnter(std::initializer_list<QWidget*> ws, std::function<void()> acao);

    // The document's save: `grava` runs the document's checks and its unit of work. A refusal
    // (its checks throw db::Error with the text) or a failure is shown in a box titled "ERRO"
    // and the window stays in edit with everything typed; nothing was written. On success the
    // window is browsing and true comes back.
    bool gravaDocumento(const std::function<void()>& grava);

    // Header fields as data: each control bound to a column of the document's header (a
    // QVariantMap of upper-case names). `le` copies every bound control into the header, `poe`
    // shows it; a control that holds no storable value (a malformed date or number) says so, keeps the
    // focus and its column, and `le` gives false. A list shows a stored text it lacks.
    void campo(const QString& coluna, QWidget* w);
    // The table the header's columns are of: each text box bound, before or after, takes no more
    // characters than its column holds (ui::limita).
    void tabelaCampos(const QString& tabela);
    bool le(QVariantMap& cab) const;
    void poe(const QVariantMap& cab);
    // Makes the controls of a header table in `g` (caption at `col`, control at `col` + 1 over
    // `span` columns) on `g`'s widget and binds each to its column (a Rotulo only shows).
    void montaCampos(QGridLayout* g, const std::vector<CampoCab>& campos);
    template <class W = QWidget>
    W* controle(const char* coluna) const { return findChild<W*>(QString::fromLatin1(coluna)); }

    // While inserting or editing the window refuses to close with this box (warning).
    void setGuardaFechar(const QString& texto, const QString& titulo = QStringLiteral("ATENÇÃO"));
    // Closes unless the guard refuses; true when it closed.
    bool tentaFechar();

Q_SIGNALS:
    void estadoMudou(ui::EditorDocumento::Estado e);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Runs when a close passed the guard (remember settings of the window).
    virtual void fechando() {}
    // Whether closing now would drop anything: the guard lets an untouched document close.
    virtual bool alterado() { return true; }

private:
    bool guarda();
    static QWidget* dono(QWidget* w, const std::map<QWidget*, std::function<void()>>& m);

    Estado estado_ = Estado::Navegando;
    std::vector<QPointer<QWidget>> edicao_, navegacao_;
    std::map<QWidget*, std::function<bool()>> condicoes_;
    std::map<int, std::function<void()>> teclas_;
    std::map<QWidget*, std::function<void()>> enter_, ctrlEnter_;
    QString guardaTexto_, guardaTitulo_;
    std::vector<std::pair<QString, QPointer<QWidget>>> campos_;
    QString tabela_;
    bool filtrando_ = false;
    bool ordenado_ = false;
    struct Codigo
    {
        std::function<bool()> resolve;
        bool digitado = false;  // typed into since it was last resolved
        bool naoAchado = false; // resolved to nothing, not typed into since
        bool seleciona = false; // ...and its window lost the focus meanwhile: selected when it is back
    };
    std::map<QWidget*, Codigo> codigos_;
    void resolveCodigo(QLineEdit* w, bool volta = true);
};

} // namespace ui
