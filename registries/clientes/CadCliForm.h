#pragma once

#include "platform/db/Record.h"
#include "registries/cidades/BuscaCidForm.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

// What an opener that is editing a document implements to take the client just saved.
class ClienteGravado
{
public:
    virtual ~ClienteGravado() = default;
    virtual void cliente_gravado(const QString& cod, const QString& razao) = 0;
};

// "Cadastro de Clientes": one client with its contracts and equipment.
class TCadCliForm : public QDialog, public RecebeCidade
{
    Q_OBJECT
public:
    // idcliente 0 starts a new client.
    explicit TCadCliForm(int idcliente, ClienteGravado* receptor = nullptr, QWidget* parent = nullptr);
    ~TCadCliForm() override;

    bool novo() const { return cliente_.isNew(); }
    const db::Record& cliente() const { return cliente_; }

    // "Gravar": true when the client was saved and the window closed.
    bool gravar();
    // The address city box takes a city chosen in the city lookup.
    void recebe_cidade(const QString& nome, int id) override;
    // A city known only by name (the postcode lookup) is looked up within the client's state.
    void define_cidade(const QString& nome);
    // "Cancelar", Escape or closing the window: nothing of the client is written.
    void reject() override;

    struct Campo;
    struct Detalhe;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void monta();
    QWidget* montaPrincipal();
    QWidget* montaOutros();
    QWidget* montaObservacoes();
    QWidget* montaExtras();
    QWidget* montaContratos();
    QWidget* montaEquipamentos();
    void abre();
    void carregaCampos();
    void gravaCampos(std::vector<Campo>& campos, db::Record& r);

    void regraTipo();
    void regraUf();
    void regraStatus();
    void verificaDocumento();
    bool entraCidade(QComboBox* cidade, QComboBox* uf);
    void carregaCidades(QComboBox* cidade, const QString& uf);
    void especieMudou();
    void condicaoEscolhida();
    void codigoCondicao();
    void abreBuscaCidade();

    void carregaDetalhe(Detalhe& d);
    void mostraDetalhe(Detalhe& d);
    void estadoDetalhe(Detalhe& d, bool editando);
    void cadastraDetalhe(Detalhe& d);
    void alteraDetalhe(Detalhe& d);
    void confirmaDetalhe(Detalhe& d);
    void cancelaDetalhe(Detalhe& d);
    void excluiDetalhe(Detalhe& d);

    db::Record cliente_;
    ClienteGravado* receptor_;
    std::vector<Campo> campos_;
    std::unique_ptr<Detalhe> contratos_;
    std::unique_ptr<Detalhe> equipamentos_;
    QTabWidget* paginas_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QWidget* focoNome_ = nullptr;
    bool carregando_ = false;
    bool fechando_ = false;
    bool verificando_ = false;
    QString ufCidades_, ufEntCidades_;
};

// Opens the editor on a client (0: a new one) modally and frees it; true when it was saved.
bool abre_cadastro_cliente(int idcliente, ClienteGravado* receptor = nullptr, QWidget* parent = nullptr);
